<?xml version="1.0"?>
<!-- Shows an image-properties report: per image its name, size and scan mode, the dimensions, the sample
     range, then the scanner and hardware parameters, one table per setting. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="html" encoding="UTF-8" indent="yes"/>

  <xsl:template match="/QUORVEL_FILE">
    <html>
      <head><title><xsl:value-of select="@Name"/></title></head>
      <body>
        <table width="100%">
          <tr>
            <td><img src="Logo.jpg" alt="Logo"/></td>
            <td align="right">Report of <xsl:value-of select="@Date"/>&#160;<xsl:value-of select="@Time"/></td>
          </tr>
        </table>
        <xsl:apply-templates select="Image"/>
      </body>
    </html>
  </xsl:template>

  <xsl:template match="Image">
    <h2><xsl:value-of select="@Name"/></h2>
    <table>
      <tr><td>Scanned</td><td><xsl:value-of select="@Scanned"/></td></tr>
      <tr><td>Size</td><td><xsl:value-of select="@SizeInByte"/></td></tr>
      <tr><td>Scan Mode</td><td><xsl:value-of select="@ScannMode"/></td></tr>
      <tr><td>Resolution</td><td><xsl:value-of select="VoxelInfo/@Resolution"/></td></tr>
      <tr><td>Range</td><td><xsl:value-of select="VoxelInfo/@Start"/> - <xsl:value-of select="VoxelInfo/@Stop"/>
        &#160;<xsl:value-of select="VoxelInfo/@Label"/></td></tr>
    </table>
    <h3>Dimensions</h3>
    <!-- Lengths and origins carry their units; a Unit column only for dimensions whose numbers do not. -->
    <xsl:variable name="units" select="Dimensions/Dimension[@Unit != '']"/>
    <table border="1" cellspacing="0" cellpadding="2">
      <tr><th>Name</th><th>Size</th><th>Length</th><th>Origin</th><xsl:if test="$units"><th>Unit</th></xsl:if></tr>
      <xsl:for-each select="Dimensions/Dimension">
        <tr>
          <td><xsl:value-of select="@Name"/></td>
          <td><xsl:value-of select="@Logical_Size"/></td>
          <td><xsl:value-of select="@Physical_Length"/></td>
          <td><xsl:value-of select="@Physical_Origin"/></td>
          <xsl:if test="$units"><td><xsl:value-of select="@Unit"/></td></xsl:if>
        </tr>
      </xsl:for-each>
    </table>
    <xsl:for-each select="Scanner">
      <h3>Scanner</h3>
      <xsl:call-template name="parameters"><xsl:with-param name="rows" select="ScannParam"/></xsl:call-template>
    </xsl:for-each>
    <xsl:for-each select="Hardware">
      <h3>Hardware</h3>
      <xsl:call-template name="parameters"><xsl:with-param name="rows" select="HWParam"/></xsl:call-template>
    </xsl:for-each>
  </xsl:template>

  <xsl:template name="parameters">
    <xsl:param name="rows"/>
    <table border="1" cellspacing="0" cellpadding="2">
      <xsl:for-each select="$rows">
        <tr><td><xsl:value-of select="@Name"/></td><td><xsl:value-of select="@Value"/></td></tr>
      </xsl:for-each>
    </table>
  </xsl:template>
</xsl:stylesheet>
